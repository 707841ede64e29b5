-- The seventeen tables of the records API. Loading this file drops and recreates them in the
-- current database (scripts/db_load.sh and the test fixture choose which one).
-- Column names follow the naming rule of src/api/naming.h; every table has an auto-increment
-- primary key `id`. Columns are NOT NULL with zero defaults: the service writes every column
-- on insert, and reads a NULL as zero anyway.

SET NAMES utf8mb4;

DROP TABLE IF EXISTS `building`, `semester`, `studyplan`, `subjecttype`, `attestation`, `cycle`,
  `lesson`, `professionalmodule`, `specialty`, `classroom`, `schedule`, `subject`, `teacher`,
  `group`, `scheduleofgroup`, `subjectofplan`, `subjectofgroup`;

CREATE TABLE `building` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `address` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `semester` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `weeksquantity` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY `semester_weeksquantity` (`weeksquantity`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `studyplan` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id_specialty` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `subjecttype` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `attestation` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `shortname` VARCHAR(64) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `cycle` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `shortname` VARCHAR(64) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `lesson` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `timestart` VARCHAR(16) NOT NULL DEFAULT '',
  `timeend` VARCHAR(16) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `professionalmodule` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `shortname` VARCHAR(64) NOT NULL DEFAULT '',
  `id_cycle` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `specialty` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `code` VARCHAR(32) NOT NULL DEFAULT '',
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `id_duration` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `classroom` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `placequantity` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `iscomputer` BOOLEAN NOT NULL DEFAULT FALSE,
  `id_building` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  KEY `classroom_name` (`name`),
  KEY `classroom_iscomputer` (`iscomputer`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `schedule` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `is_short` BOOLEAN NOT NULL DEFAULT FALSE,
  `id_group` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `is_even_week` BOOLEAN NOT NULL DEFAULT FALSE,
  `weekday` VARCHAR(16) NOT NULL DEFAULT '',
  KEY `schedule_weekday` (`weekday`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `subject` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `shortname` VARCHAR(64) NOT NULL DEFAULT '',
  `id_professionalmodule` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_stype` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `teacher` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NOT NULL DEFAULT '',
  `id_classroom` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `surname` VARCHAR(255) NOT NULL DEFAULT '',
  `patronymic` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `group` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id_specialty` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `year` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_teacher` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `groupnumber` VARCHAR(64) NOT NULL DEFAULT '',
  `studentsquantity` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY `group_id_specialty` (`id_specialty`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `scheduleofgroup` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id_subject` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_group` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_schedule` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_lessonnumber` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_classroom` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `subjectofplan` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id_plan` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_subject` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `hoursquantitytotal` BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `subjectofgroup` (
  `id` BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `id_subject` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_group` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_teacher` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_semester` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `id_attestation` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  `hoursquantity` BIGINT UNSIGNED NOT NULL DEFAULT 0,
  KEY `subjectofgroup_id_group` (`id_group`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

// The pages' small front-end: tables and cards filled from the JSON API, the weekly plan,
// the weekday listing and the token form. Data is always put into the page as text.
"use strict";

const WEEKDAYS = ["Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  for (const child of children) node.append(child);
  return node;
}

function authHeaders() {
  const token = localStorage.getItem("token");
  return token ? { Authorization: "Bearer " + token } : {};
}

// The API answers 200 even on failure, with {"Error": "..."} as the body.
async function getJSON(url) {
  const response = await fetch(url, { headers: authHeaders() });
  if (!response.ok) throw new Error("HTTP " + response.status);
  const text = await response.text();
  const value = text.trim() === "" ? null : JSON.parse(text);
  if (value && !Array.isArray(value) && typeof value.Error === "string") throw new Error(value.Error);
  return value;
}

function showMessage(container, text, kind = "info") {
  container.replaceChildren(element("p", { class: "message " + kind }, text));
}

function formatValue(value) {
  if (value === true) return "да";
  if (value === false) return "нет";
  if (value === null || value === undefined) return "";
  return String(value);
}

// "ID:№;Name:Имя" -> [["ID", "№"], ["Name", "Имя"]]
function parseColumns(spec) {
  return (spec || "").split(";").filter(Boolean).map((pair) => {
    const colon = pair.indexOf(":");
    return [pair.slice(0, colon), pair.slice(colon + 1)];
  });
}

function renderTable(container, records, columns, link) {
  if (!Array.isArray(records) || records.length === 0) {
    showMessage(container, "Записей нет.");
    return;
  }
  const head = element("tr", {}, ...columns.map(([, title]) => element("th", {}, title)));
  const rows = records.map((record) => {
    const cells = columns.map(([key], index) => {
      const text = formatValue(record[key]);
      if (link && index === 0) return element("td", {}, element("a", { href: link + encodeURIComponent(text) }, text));
      return element("td", {}, text);
    });
    return element("tr", {}, ...cells);
  });
  container.replaceChildren(element("table", { class: "grid" }, element("thead", {}, head), element("tbody", {}, ...rows)));
}

async function loadRecords(container, url) {
  showMessage(container, "Загрузка…");
  try {
    renderTable(container, await getJSON(url), parseColumns(container.dataset.columns), container.dataset.link);
  } catch (error) {
    showMessage(container, "Не удалось загрузить данные: " + error.message, "error");
  }
}

// A card shows one record chosen by ?id= in the address.
async function loadCard(container) {
  const id = new URLSearchParams(location.search).get("id") || "";
  const input = element("input", { name: "id", type: "number", min: "1", required: "", value: id });
  const form = element("form", { class: "form inline", method: "get" }, element("label", {}, "Номер записи "), input,
                       element("button", { type: "submit" }, "Показать"));
  const body = element("div");
  container.replaceChildren(form, body);
  if (!id) {
    showMessage(body, "Укажите номер записи.");
    return;
  }
  try {
    const record = await getJSON(container.dataset.card + encodeURIComponent(id));
    if (!record || !record.ID) {
      showMessage(body, "Запись не найдена.");
      return;
    }
    const list = element("dl", { class: "details" });
    for (const [key, title] of parseColumns(container.dataset.columns)) {
      list.append(element("dt", {}, title), element("dd", {}, formatValue(record[key])));
    }
    body.replaceChildren(list);
  } catch (error) {
    showMessage(body, "Не удалось загрузить запись: " + error.message, "error");
  }
}

// One half of a row: "A" and "B" are the two subgroups; the same text twice is a whole-group lesson.
function halves(pair) {
  const [a, b] = Array.isArray(pair) ? pair : ["", ""];
  if (a === b) return a;
  return [a || "—", b || "—"].join(" / ");
}

function renderPlan(container, week) {
  const days = (week || []).filter((day) => Array.isArray(day) && day.length > 0 && day[0].Day !== 0);
  if (days.length === 0) {
    showMessage(container, "Нет групп для расписания: проверьте входные файлы генератора.");
    return;
  }
  const sections = days.map((day) => {
    const groups = day.map((schedule) => {
      const rows = (schedule.Table || []).map((row, index) =>
        element("tr", {}, element("td", {}, String(index + 1)), element("td", {}, halves(row.Subject)),
                element("td", {}, halves(row.Teacher)), element("td", {}, halves(row.Cabinet))));
      const head = element("tr", {}, ...["Пара", "Дисциплина", "Преподаватель", "Аудитория"].map((t) => element("th", {}, t)));
      return element("section", { class: "group" }, element("h3", {}, schedule.Group),
                     element("table", { class: "grid" }, element("thead", {}, head), element("tbody", {}, ...rows)));
    });
    return element("section", { class: "day" }, element("h2", {}, WEEKDAYS[day[0].Day] || ""), ...groups);
  });
  container.replaceChildren(...sections);
}

function setUpPlan(button) {
  const container = document.getElementById("plan");
  button.addEventListener("click", async () => {
    button.disabled = true;
    showMessage(container, "Составляем расписание…");
    try {
      renderPlan(container, await getJSON("/api/schedule/generate"));
    } catch (error) {
      showMessage(container, "Не удалось составить расписание: " + error.message, "error");
    } finally {
      button.disabled = false;
    }
  });
}

function setUpWeekday(form) {
  const days = document.getElementById("days");
  const show = () => loadRecords(days, "/api/groupschedule/day/" + form.elements.day.value);
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    show();
  });
  show();
}

// The token is kept in this browser only; /api/logs checks it (the verdict goes to the server's console).
function setUpLogin(form) {
  const status = document.getElementById("login-status");
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    localStorage.setItem("token", form.elements.token.value.trim());
    form.elements.token.value = "";
    try {
      await fetch("/api/logs", { headers: authHeaders() });
      status.textContent = "Токен сохранён и отправлен на проверку.";
    } catch (error) {
      status.textContent = "Сервер недоступен: " + error.message;
    }
  });
  document.getElementById("logout").addEventListener("click", () => {
    localStorage.removeItem("token");
    status.textContent = "Токен удалён из браузера.";
  });
}

function markCurrentLink() {
  for (const link of document.querySelectorAll(".menu a")) {
    if (link.getAttribute("href") === location.pathname) link.setAttribute("aria-current", "page");
  }
}

document.addEventListener("DOMContentLoaded", () => {
  markCurrentLink();
  for (const container of document.querySelectorAll("[data-source]")) loadRecords(container, container.dataset.source);
  for (const container of document.querySelectorAll("[data-card]")) loadCard(container);
  const generate = document.getElementById("generate");
  if (generate) setUpPlan(generate);
  const weekday = document.getElementById("weekday");
  if (weekday) setUpWeekday(weekday);
  const login = document.getElementById("login");
  if (login) setUpLogin(login);
});

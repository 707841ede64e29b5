/*
 * The first status a handler sets sticks, whether set by writeHeader or as an implied 200 by its
 * first write.
 */
#include "http/response_writer.h"

namespace http {

void ResponseWriter::writeHeader(unsigned status) {
  if (status_ == 0) status_ = status;
}

void ResponseWriter::write(std::string_view data) {
  if (status_ == 0) status_ = 200;
  body_.append(data);
}

}  // namespace http

#pragma once
// What the script tests compare of an error: a compile error's own text,
// without the frame "Скрипт" LF "Синтаксическая ошибка в (n): " CR LF ... ".";
// any other error's message as it is.

#include <exception>
#include <string>

namespace dorvanel {

inline std::string ErrorText(const std::exception& error) {
  std::string message = error.what();
  auto at = message.find("\r\n");
  if (at == std::string::npos) return message;
  return message.substr(at + 2, message.size() - at - 3);
}

}  // namespace dorvanel

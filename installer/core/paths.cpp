/*
 * Builds path texts in buffers the caller supplies, measuring the whole length before writing so
 * that a text is never cut short.
 */
#include "paths.h"

#include <cstring>

bool JoinPath(char* out, std::size_t size, std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  if (size == 0) return false;
  // Equality is refused because the terminating zero needs a byte: 8 characters need a size of 9.
  if (length >= size) {
    out[0] = '\0';
    return false;
  }
  char* cursor = out;
  for (std::string_view part : parts) {
    if (!part.empty()) std::memcpy(cursor, part.data(), part.size());
    cursor += part.size();
  }
  *cursor = '\0';
  return true;
}

bool PathFits(std::size_t size, std::string_view folder, std::string_view name) {
  return folder.size() + name.size() < size;
}

bool FolderOfPath(char* out, std::size_t size, std::string_view path) {
  std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) {
    if (size != 0) out[0] = '\0';
    return false;
  }
  return JoinPath(out, size, {path.substr(0, slash + 1)});
}

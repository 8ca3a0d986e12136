// Bounded path texts. Paths are built by plain concatenation (folder texts end in a
// backslash); a path that does not fit its buffer with its terminating zero is refused.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

// Concatenates `parts` (none of which may lie in `out`) into `out` (capacity `size`,
// terminating zero included). Returns false and leaves `out` empty when it does not fit.
bool JoinPath(char* out, std::size_t size, std::initializer_list<std::string_view> parts);

// True when `folder` followed by `name` fits a buffer of `size` bytes.
bool PathFits(std::size_t size, std::string_view folder, std::string_view name);

// The folder part of a module's full path, up to and including its last backslash.
// Returns false and leaves `out` empty when the path holds no backslash or does not fit.
bool FolderOfPath(char* out, std::size_t size, std::string_view path);

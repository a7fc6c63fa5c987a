// Texts of a fixed room kept in a buffer of their own, made at the first
// text that is not empty: a record that seldom holds one stays small.
#pragma once
#include <cstddef>

// The text, "" while no buffer was made.
const char *LazyTextGet(const char *buffer);
// Copies the text in, cut to room - 1 bytes; an empty text makes no buffer.
void LazyTextSet(char **buffer, size_t room, const char *text);
// Lets the buffer go.
void LazyTextFree(char **buffer);

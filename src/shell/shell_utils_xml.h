// Reading the XML files that the Java dialogs write back, and looking up
// element texts in an XML text.
#pragma once
#include <cstddef>

struct TextReader;

// Reads the whole file into a buffer of the default pool that stays with the
// reader (a second load into the same reader frees the first buffer), opens
// the reader on it and looks for the root element's start tag.  A file that
// cannot be opened is fatal ("error opening xml file: " with the path, the
// error number as the line).  True when the root element was found.
bool LoadXmlFile(const char *path, const char *rootName, TextReader *reader);
// Frees the buffer LoadXmlFile keeps for the reader (nothing when none).
void XmlFileRelease(TextReader *reader);

// Walks the elements of text in order, counting from 0; the first whose
// label equals name exactly and whose count is at least *index has its raw
// text copied to out (outSize bytes; a longer text is cut).  out is emptied
// first.  On return *index holds the count after the element found, or after
// a failed walk the number of elements plus one; calling again with it
// finds the next element of that name.
bool FindNthElementText(const char *text, const char *name, char *out, size_t outSize, int *index);
// FindNthElementText from index 0.
bool FindElementText(const char *text, const char *name, char *out, size_t outSize);

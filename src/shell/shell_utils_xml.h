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

// True when text (size bytes) is one well-formed XML document whose root
// element is named root: an optional XML line, DOCTYPE line and comments,
// then the root element with every start tag closed by its own end tag (or
// written "<name/>") and nothing but blanks and comments after it.  Element
// texts are taken as they are (the exchange files are not escaped).
// Otherwise why (whySize bytes) says what is wrong, as a phrase that
// follows the file's name ("is empty", "is cut off inside the <profile>
// element", "has the root element <x> where <vpnData> was due", ...).
bool XmlDocumentCheck(const char *text, size_t size, const char *root, char *why, size_t whySize);

// Walks the elements of text in order, counting from 0; the first whose
// label equals name exactly and whose count is at least *index has its raw
// text copied to out (outSize bytes; a longer text is cut).  out is emptied
// first.  On return *index holds the count after the element found, or after
// a failed walk the number of elements plus one; calling again with it
// finds the next element of that name.
bool FindNthElementText(const char *text, const char *name, char *out, size_t outSize, int *index);
// FindNthElementText from index 0.
bool FindElementText(const char *text, const char *name, char *out, size_t outSize);

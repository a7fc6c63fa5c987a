/*
 * Counts calls per name in a fixed table and also appends each name to one text buffer. Both live
 * in static storage and are emptied together. Once the table is full, a new name gets no count but
 * still enters the sequence, so the two can differ.
 */
#include "base/call_record.h"

#include <cstring>

enum { MAX_NAMES = 128, NAME_SIZE = 48, SEQUENCE_SIZE = 8192 };

static char names[MAX_NAMES][NAME_SIZE];
static int counts[MAX_NAMES];
static int nameCount;
static char sequence[SEQUENCE_SIZE];
static size_t sequenceLength;

static int FindName(const char *name)
{
    for (int i = 0; i < nameCount; i++)
        if (strcmp(names[i], name) == 0)
            return i;
    return -1;
}

void RecordCall(const char *name)
{
    int i = FindName(name);
    if (i < 0 && nameCount < MAX_NAMES) {
        i = nameCount++;
        strncpy(names[i], name, NAME_SIZE - 1);
    }
    if (i >= 0)
        counts[i]++;
    size_t n = strlen(name) + 1;
    if (n >= SEQUENCE_SIZE / 2)
        return;
    // At length 8190 a five-letter name needs 6 more, so the last 4095 characters move to the
    // front. The cut may fall inside a name.
    if (sequenceLength + n >= SEQUENCE_SIZE) {
        // keep the newer half
        size_t keep = sequenceLength / 2;
        memmove(sequence, sequence + sequenceLength - keep, keep);
        sequenceLength = keep;
    }
    memcpy(sequence + sequenceLength, name, n - 1);
    sequence[sequenceLength + n - 1] = ' ';
    sequenceLength += n;
    sequence[sequenceLength] = '\0';
}

int RecordedCallCount(const char *name)
{
    int i = FindName(name);
    return i < 0 ? 0 : counts[i];
}

const char *RecordedCalls() { return sequence; }

void RecordedCallsClear()
{
    nameCount = 0;
    memset(counts, 0, sizeof counts);
    sequenceLength = 0;
    sequence[0] = '\0';
}

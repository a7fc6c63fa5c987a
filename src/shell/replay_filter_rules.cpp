// A recorded application-filter change: the device's rules as the filter
// dialog left them, read by the filter exchange reader, which also logs the
// filter event into the new log.
#include <cstring>

#include "scenario/text_reader.h"
#include "shell/exchange_files.h"
#include "shell/replay_placement.h"

void ReplayApplyFilterRules(int deviceId, const char *rules)
{
    if (!rules)
        return;
    TextReader reader;
    memset(&reader, 0, sizeof reader);
    TextReaderInit(&reader, rules, (int32_t)strlen(rules));
    ReadFilterRules(&reader, deviceId);
}

// The test builds that are no benchmark: bench.h's hooks do nothing.
#include "platform/dos/bench.h"

void benchKeyCheck() {}
void benchRetraceWaitStarting() {}
void benchRetraceWaitEnded() {}
void benchEnding() {}
void benchReport(char*) {}

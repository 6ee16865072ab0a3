// The host's own log sink: it takes the place of libOakBase's for every caller, the library included.
#include <cstdarg>
#include <cstdio>

#include <OakBase/VrexFormatLog.h>

namespace Oak {
namespace Base {
namespace details {

void VrexFormatLog(int level, const char* module, const char* format, ...) {
    char line[1024];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::printf("host sink %d %s:%s\n", level, module, line);
}

}  // namespace details
}  // namespace Base
}  // namespace Oak

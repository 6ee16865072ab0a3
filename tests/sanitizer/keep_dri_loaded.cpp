// Preloaded by the sanitizer run: keeps Mesa's DRI drivers mapped until exit. libGLX_mesa unloads the
// driver when Qt closes its display, taking the only pointers to the driver's own caches with it, so
// LeakSanitizer would report them as leaks of an "<unknown module>" that no suppression can name.
// Plain C only: it is preloaded ahead of the ASan runtime and must not bring libstdc++'s operator new.
#include <dlfcn.h>
#include <link.h>
#include <string.h>

namespace {
using Close = int (*)(void*);
Close real_dlclose = nullptr;

__attribute__((constructor)) void FindRealDlclose() {
    real_dlclose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int dlclose(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && strstr(map->l_name, "/dri/"))
        return 0;
    return real_dlclose(handle);
}

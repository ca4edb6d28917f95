#include "AlsaMessages.h"

#include <dlfcn.h>

namespace {

// alsa-lib's snd_lib_error_handler_t.
using ErrorHandler = void (*)(char const* file, int line, char const* function, int error, char const* format, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void dropMessage(char const*, int, char const*, int, char const*, ...) {}

}  // namespace

bool AlsaMessages::silence()
{
    // The same library SDL uses (already loaded when SDL links it, shared
    // with SDL's own dlopen otherwise); kept open so the handler stays.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return false;
    auto const setHandler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(dropMessage) == 0;
}

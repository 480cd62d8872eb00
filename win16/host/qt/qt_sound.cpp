// MessageBeep through the desktop's event sounds (libcanberra and the sound theme): each
// MB_ICON value its dialog sound, MB_OK the message sound, 0xFFFF the plain bell. A desktop
// without sound, or without the theme's sound, stays silent: a beep never fails the program
// and writes nothing on its standard error. The sound chain is a dozen libraries that most
// runs never use, so it is loaded at the first beep, not at start.
#include "qt_sound.h"
#include "qt_host_functions.h"
#include "qt_library.h"

#include <QApplication>

#include <canberra.h>
#include <optional>

namespace {

struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
};

// ALSA reports a missing card on standard error, about sixteen lines per sound, unless the
// program takes its error reports; a beep without a card is no error here.
using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int error,
                                  const char *format, ...);
void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

void QuietenAlsa() {
    void *alsa = OpenLibrary("libasound.so.2");
    int (*setHandler)(AlsaErrorHandler) = nullptr;
    if (alsa && Resolve(alsa, "snd_lib_error_set_handler", setHandler)) setHandler(IgnoreAlsaError);
}

std::optional<Canberra> LoadCanberra() {
    void *library = OpenLibrary("libcanberra.so.0");
    Canberra c;
    if (!library || !Resolve(library, "ca_context_create", c.create, "ca_context_change_props",
                             c.changeProps, "ca_context_play", c.play))
        return std::nullopt;
    QuietenAlsa();
    return c;
}

struct Sounds {
    Canberra library;
    ca_context *context = nullptr;
};

const Sounds *SoundContext() {
    static std::optional<Sounds> sounds = []() -> std::optional<Sounds> {
        std::optional<Canberra> library = LoadCanberra();
        ca_context *c = nullptr;
        if (!library || library->create(&c) != CA_SUCCESS) return std::nullopt;
        const ProgramName &program = Win16ProgramName();
        library->changeProps(c, CA_PROP_APPLICATION_NAME, program.module.c_str(),
                             CA_PROP_APPLICATION_ID, program.lowerCase.c_str(), nullptr);
        return Sounds{*library, c};
    }();
    return sounds ? &*sounds : nullptr;
}

bool Play(const char *eventId) {
    const Sounds *s = SoundContext();
    return s && s->library.play(s->context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION,
                                "MessageBeep", nullptr) == CA_SUCCESS;
}

} // namespace

std::vector<const char *> BeepSounds(UINT type) {
    if (type == 0xFFFF) return {"bell", "bell-window-system"};
    switch (type & 0x00F0) {
    case MB_ICONHAND:
        return {"dialog-error", "dialog-warning"};
    case MB_ICONQUESTION:
        return {"dialog-question", "dialog-information"};
    case MB_ICONEXCLAMATION:
        return {"dialog-warning"};
    case MB_ICONASTERISK:
        return {"dialog-information"};
    default:
        return {"message", "dialog-information"};
    }
}

// Sound themes leave some names out: the next name stands in. The plain bell falls back to
// the X server's bell, which is there even without a sound service.
void PlayBeep(UINT type) {
    for (const char *id : BeepSounds(type))
        if (Play(id)) return;
    if (type == 0xFFFF) QApplication::beep();
}

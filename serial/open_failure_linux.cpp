// The reasons a port does not open, in the program's language.
#include "serial/open_failure.h"

#include <cerrno>
#include <cstring>

OpenFailure OpenFailureFromErrno(int error) {
    switch (error) {
    case 0:
        return OpenFailure::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return OpenFailure::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::NoPermission;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailure::Taken;
    case EISDIR:
    case ENOTTY:
        return OpenFailure::NotSerial;
    default:
        return OpenFailure::Other;
    }
}

Text OpenFailureText(OpenFailure failure, const std::string& device, int32_t baud, int error) {
    const Text path = TextFromUtf8(device);
    switch (failure) {
    case OpenFailure::None:
        return Text();
    case OpenFailure::NoName:
        return u"Kein Port angegeben. Wählen Sie einen Port aus der Liste oder geben Sie "
               u"seinen Namen ein.";
    case OpenFailure::Missing:
        return u"Das Gerät " + path + u" gibt es nicht. Ist die Platine angeschlossen?";
    case OpenFailure::NoPermission:
        return u"Keine Berechtigung für " + path +
               u". Fügen Sie Ihren Benutzer der Gruppe „dialout“ hinzu (sudo usermod -aG dialout "
               u"$USER) und melden Sie sich neu an.";
    case OpenFailure::Taken:
        return path + u" ist von einem anderen Programm belegt. Beenden Sie es und versuchen Sie "
                      u"es erneut.";
    case OpenFailure::NotSerial:
        return path + u" ist keine serielle Schnittstelle.";
    case OpenFailure::BadRate:
        return path + u" nimmt die Baudrate " + IntText(baud) + u" nicht an.";
    case OpenFailure::Other:
        break;
    }
    // The system's own description is English; its error's name is not.
    const char* name = strerrorname_np(error);
    return path + u" lässt sich nicht öffnen (Systemfehler " + IntText(error) +
           (name ? u", " + TextFromUtf8(name) : Text()) + u").";
}

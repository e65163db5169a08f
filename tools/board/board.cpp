// kurvomat-board: a virtual board. It creates a pseudo-terminal, publishes it
// where the viewer's port discovery finds it (a link named by its process id
// in the user's board port folder, see serial/board_ports.h), and writes a
// board's byte stream into it: one byte per sample, paced at the line's rate
// (10 bits a byte), while a reader has the port open. Bytes that the reader
// does not take in time are dropped, as on a real line; nothing is sent while
// nobody reads. It stops on Ctrl+C or SIGTERM and withdraws its port.
#include "serial/board_ports.h"
#include "tools/board/wave.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const size_t ChunkLimit = 65536;

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

struct Options {
    board::Signal signal;
    std::string file;
    double baud = 921600;
    bool paced = true;
    uint64_t count = 0; // 0: no limit
    bool quiet = false;
};

// The limits of the options' values.
const double LowestBaud = 10;
const double HighestBaud = 1e9;
const double HighestLevel = 255; // --offset and --amplitude
const double HighestNoise = 127;
const double HighestCount = 1e18;

void Usage(FILE* out) {
    fprintf(out, "Usage: kurvomat-board [options]\n"
                 "A virtual board for Kurvomat: sends one byte per sample on a pseudo-terminal,\n"
                 "which the viewer lists first among its ports.\n"
                 "\n"
                 "  --wave NAME       sine, square, triangle, sawtooth or noise (default sine)\n"
                 "  --frequency HZ    frequency of the wave, above 0 and at most half the\n"
                 "                    sample rate (default 250)\n"
                 "  --amplitude N     samples above and below the offset, 0 to 255 (default 100)\n"
                 "  --offset N        middle of the wave, 0 to 255 (default 128)\n"
                 "  --noise N         add random noise of up to N samples up or down to the\n"
                 "                    wave, a whole number from 0 to 127 (default 0); the\n"
                 "                    same in every run\n"
                 "  --file PATH       send the bytes of a file in a loop instead of a wave\n"
                 "  --baud N          line rate, 10 to 1000000000, 10 bits a byte\n"
                 "                    (default 921600: 92160 bytes/s)\n"
                 "  --unpaced         send as fast as the reader takes the bytes\n"
                 "  --count N         stop sending after N bytes; exit when the reader closes\n"
                 "  --quiet           no report every second\n"
                 "  --help            this text\n"
                 "A value follows its option as the next argument or after '='.\n");
}

// Prints "kurvomat-board: " and the message on standard error; false.
bool Complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Complain(const char* format, ...) {
    fputs("kurvomat-board: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
    return false;
}

// A decimal number with nothing before or after it (no blanks, no hex, no
// infinity); false otherwise.
bool ParseNumber(const std::string& text, double* value) {
    if (text.empty() || !(isdigit((unsigned char)text[0]) || strchr("+-.", text[0])) ||
        text.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    double parsed = strtod(text.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// A number option: its limits, and whether it takes whole numbers only.
struct NumberOption {
    const char* name;
    double lowest;
    bool lowestIncluded;
    double highest;
    bool whole;
};

const NumberOption NumberOptions[] = {
    {"--frequency", 0, false, HUGE_VAL, false}, // at most half the sample rate, see below
    {"--amplitude", 0, true, HighestLevel, false},   {"--offset", 0, true, HighestLevel, false},
    {"--baud", LowestBaud, true, HighestBaud, true}, {"--count", 1, true, HighestCount, true},
    {"--noise", 0, true, HighestNoise, true},
};

// The range of a number option in words.
std::string RangeText(const NumberOption& option) {
    char text[128];
    if (option.highest == HUGE_VAL)
        snprintf(text, sizeof text, "above %g", option.lowest);
    else
        snprintf(text, sizeof text, "%s%.0f to %.0f", option.whole ? "a whole number from " : "",
                 option.lowest, option.highest);
    return text;
}

// Reads the command line; false with a message on a mistake.
bool ParseOptions(int argc, char** argv, Options* options, bool* help) {
    *help = false;
    bool waveGiven = false;
    bool frequencyGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            hasValue = true;
        }
        const NumberOption* number = nullptr;
        for (const NumberOption& option : NumberOptions)
            if (arg == option.name)
                number = &option;
        if (arg == "--help" || arg == "-h" || arg == "--unpaced" || arg == "--quiet") {
            if (hasValue)
                return Complain("%s takes no value", arg.c_str());
            if (arg == "--unpaced")
                options->paced = false;
            else if (arg == "--quiet")
                options->quiet = true;
            else
                *help = true;
            continue;
        }
        if (!number && arg != "--wave" && arg != "--file") {
            if (arg.empty() || arg[0] != '-')
                return Complain("unexpected argument '%s'", arg.c_str());
            return Complain("unknown option '%s'", arg.c_str());
        }
        // The value: after "=", else the next argument unless that is an
        // option itself.
        if (!hasValue && i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) {
            value = argv[++i];
            hasValue = true;
        }
        if (!hasValue || value.empty())
            return Complain("%s needs a value", arg.c_str());
        if (arg == "--wave") {
            if (!board::WaveFormByName(value, &options->signal.form))
                return Complain("--wave '%s' is not a wave form (sine, square, triangle, "
                                "sawtooth or noise)",
                                value.c_str());
            waveGiven = true;
            continue;
        }
        if (arg == "--file") {
            options->file = value;
            continue;
        }
        double parsed = 0;
        if (!ParseNumber(value, &parsed) || (number->whole && parsed != std::floor(parsed)))
            return Complain("%s needs %s, not '%s'", arg.c_str(),
                            number->whole ? "a whole number" : "a number", value.c_str());
        if (parsed < number->lowest || (parsed == number->lowest && !number->lowestIncluded) ||
            parsed > number->highest)
            return Complain("%s %s is out of range (%s)", arg.c_str(), value.c_str(),
                            RangeText(*number).c_str());
        if (arg == "--frequency") {
            options->signal.frequency = parsed;
            frequencyGiven = true;
        } else if (arg == "--amplitude") {
            options->signal.amplitude = parsed;
        } else if (arg == "--offset") {
            options->signal.offset = parsed;
        } else if (arg == "--noise") {
            options->signal.noise = int(parsed);
        } else if (arg == "--baud") {
            options->baud = parsed;
        } else {
            options->count = uint64_t(parsed);
        }
    }
    if (*help)
        return true;
    if (waveGiven && !options->file.empty())
        return Complain("--wave and --file exclude each other");
    if (options->signal.noise > 0 && !options->file.empty())
        return Complain("--noise is added to a wave, not to --file");
    if (!options->file.empty())
        options->signal.form = board::WaveForm::File;
    options->signal.sampleRate = options->baud / 10.0;
    // A wave faster than half the sample rate shows only as another, slower
    // one.
    const board::WaveForm form = options->signal.form;
    if (form != board::WaveForm::File && form != board::WaveForm::Noise &&
        options->signal.frequency > options->signal.sampleRate / 2)
        return Complain("%s--frequency %g is above half the sample rate (%g Hz at %g baud)",
                        frequencyGiven ? "" : "the default ", options->signal.frequency,
                        options->signal.sampleRate / 2, options->baud);
    return true;
}

// Reads the file given with --file into the signal; false with a message if
// it cannot be used: missing, unreadable, a folder or a device, or empty.
bool LoadFile(Options* options) {
    const char* path = options->file.c_str();
    int handle = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return Complain("--file %s cannot be opened: %s", path, strerror(errno));
    struct stat status;
    bool usable = false;
    if (fstat(handle, &status) != 0)
        Complain("--file %s: %s", path, strerror(errno));
    else if (S_ISDIR(status.st_mode))
        Complain("--file %s is a folder, not a file", path);
    else if (!S_ISREG(status.st_mode))
        Complain("--file %s is not a regular file", path);
    else
        usable = true;
    std::vector<uint8_t>& bytes = options->signal.fileBytes;
    uint8_t buffer[65536];
    while (usable) {
        ssize_t got = read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            usable = Complain("--file %s cannot be read: %s", path, strerror(errno));
        else if (got == 0)
            break;
        else
            bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(handle);
    if (usable && bytes.empty())
        usable = Complain("--file %s is empty", path);
    return usable;
}

double Seconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void SleepSeconds(double seconds) {
    struct timespec wait;
    wait.tv_sec = time_t(seconds);
    wait.tv_nsec = long((seconds - double(wait.tv_sec)) * 1e9);
    nanosleep(&wait, nullptr); // a signal ends it early, which is wanted
}

// The pseudo-terminal: the master end here, the other end for the reader.
struct Terminal {
    int master = -1;
    std::string port;
    std::string link;
};

bool OpenTerminal(Terminal* terminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("kurvomat-board: pseudo-terminal");
        if (master >= 0)
            close(master);
        return false;
    }
    char name[256];
    if (ptsname_r(master, name, sizeof name) != 0) {
        perror("kurvomat-board: pseudo-terminal name");
        close(master);
        return false;
    }
    // A raw line on the reader's side (termios calls on the master end set
    // the other end).
    struct termios line;
    if (tcgetattr(master, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(master, TCSANOW, &line);
    }
    // Open and close the reader's end once: from then on the master end
    // reports a hang-up exactly while no reader has the port open.
    int reader = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0)
        close(reader);
    terminal->master = master;
    terminal->port = name;
    return true;
}

// Publishes the port as <board port folder>/<pid>; a failure leaves the port
// usable by its path.
void Publish(Terminal* terminal) {
    std::string folder;
    if (!MakeBoardPortFolder("/", &folder)) {
        fprintf(stderr,
                "kurvomat-board: cannot publish the port: %s is no folder of this user's own "
                "that only this user may write to\n",
                folder.c_str());
        return;
    }
    std::string link = folder + "/" + std::to_string(getpid());
    unlink(link.c_str());
    if (symlink(terminal->port.c_str(), link.c_str()) != 0) {
        fprintf(stderr, "kurvomat-board: cannot publish %s: %s\n", link.c_str(), strerror(errno));
        return;
    }
    terminal->link = link;
}

void Withdraw(Terminal* terminal) {
    if (!terminal->link.empty())
        unlink(terminal->link.c_str());
    if (terminal->master >= 0)
        close(terminal->master);
    terminal->master = -1;
}

// True while a reader has the port open.
bool ReaderPresent(int master) {
    struct pollfd state = {master, POLLOUT, 0};
    poll(&state, 1, 0);
    return !(state.revents & POLLHUP);
}

// The viewer never writes, but whatever a reader writes is taken and dropped
// so that it cannot fill the line.
void DiscardInput(int master) {
    char junk[4096];
    while (read(master, junk, sizeof junk) > 0) {
    }
}

std::string Describe(const Options& options) {
    char text[512];
    if (options.signal.form == board::WaveForm::File) {
        snprintf(text, sizeof text, "the %zu bytes of %s in a loop",
                 options.signal.fileBytes.size(), options.file.c_str());
    } else if (options.signal.form == board::WaveForm::Noise) {
        snprintf(text, sizeof text, "noise, amplitude %g, offset %g", options.signal.amplitude,
                 options.signal.offset);
    } else {
        snprintf(text, sizeof text, "%s, %g Hz, amplitude %g, offset %g",
                 board::WaveFormName(options.signal.form), options.signal.frequency,
                 options.signal.amplitude, options.signal.offset);
    }
    std::string line = text;
    if (options.signal.noise > 0)
        line += ", noise +-" + std::to_string(options.signal.noise);
    if (options.paced)
        snprintf(text, sizeof text, " at %.0f bytes/s (%.0f baud)", options.signal.sampleRate,
                 options.baud);
    else
        snprintf(text, sizeof text, " as fast as the reader takes them");
    line += text;
    if (options.count)
        line += ", " + std::to_string(options.count) + " bytes";
    return line;
}

int Run(const Options& options) {
    Terminal terminal;
    if (!OpenTerminal(&terminal))
        return 1;
    Publish(&terminal);
    printf("kurvomat-board: port %s\n", terminal.port.c_str());
    if (!terminal.link.empty())
        printf("kurvomat-board: published as %s\n", terminal.link.c_str());
    printf("kurvomat-board: sending %s\n", Describe(options).c_str());
    fflush(stdout);

    std::vector<uint8_t> chunk(ChunkLimit);
    const double rate = options.signal.sampleRate;
    const double start = Seconds();
    double lastReport = start;
    uint64_t generated = 0, sent = 0, dropped = 0;
    uint64_t sentAtReport = 0, droppedAtReport = 0;
    bool reader = false;
    bool done = false;

    while (!stopRequested) {
        DiscardInput(terminal.master);
        bool present = ReaderPresent(terminal.master);
        if (present != reader) {
            reader = present;
            printf("kurvomat-board: %s\n", reader ? "reader connected" : "reader gone");
            fflush(stdout);
            if (!reader && done)
                break;
        }
        double now = Seconds();
        size_t wanted = 0;
        if (done) {
            wanted = 0;
        } else if (options.paced) {
            uint64_t due = uint64_t((now - start) * rate);
            if (due - generated > uint64_t(rate)) {
                // More than a second behind (the board was stopped): the
                // samples of that time are lost, as on a line.
                dropped += due - generated;
                generated = due;
            }
            wanted = size_t(std::min<uint64_t>(due - generated, ChunkLimit));
        } else if (reader) {
            wanted = ChunkLimit;
        }
        if (options.count)
            wanted = size_t(std::min<uint64_t>(wanted, options.count - sent));
        size_t written = 0;
        if (wanted > 0) {
            board::Samples(options.signal, generated, chunk.data(), wanted);
            if (reader) {
                ssize_t result = write(terminal.master, chunk.data(), wanted);
                written = result > 0 ? size_t(result) : 0;
            }
            sent += written;
            if (options.paced) {
                generated += wanted;
                dropped += wanted - written;
            } else {
                generated += written;
            }
        }
        if (options.count && sent >= options.count && !done) {
            done = true;
            printf("kurvomat-board: %llu bytes sent; waiting for the reader to close the port\n",
                   (unsigned long long)sent);
            fflush(stdout);
            if (!reader)
                break;
        }
        if (now - lastReport >= 1.0) {
            if (!options.quiet) {
                double span = now - lastReport;
                printf("kurvomat-board: sent %llu bytes in %.1f s (%.0f bytes/s), %llu dropped, "
                       "%s\n",
                       (unsigned long long)(sent - sentAtReport), span,
                       double(sent - sentAtReport) / span,
                       (unsigned long long)(dropped - droppedAtReport),
                       reader ? "reader connected" : "no reader");
                fflush(stdout);
            }
            lastReport = now;
            sentAtReport = sent;
            droppedAtReport = dropped;
        }
        if (!reader || done) {
            SleepSeconds(0.01);
        } else if (options.paced) {
            SleepSeconds(0.001);
        } else if (written < wanted) {
            struct pollfd room = {terminal.master, POLLOUT, 0};
            poll(&room, 1, 10);
        }
    }

    Withdraw(&terminal);
    printf("kurvomat-board: stopped after %llu bytes sent (%llu dropped); port withdrawn\n",
           (unsigned long long)sent, (unsigned long long)dropped);
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!ParseOptions(argc, argv, &options, &help)) {
        fprintf(stderr, "Try 'kurvomat-board --help'.\n");
        return 2;
    }
    if (help) {
        Usage(stdout);
        return 0;
    }
    if (options.signal.form == board::WaveForm::File && !LoadFile(&options))
        return 2;

    struct sigaction stop = {};
    stop.sa_handler = RequestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return Run(options);
}

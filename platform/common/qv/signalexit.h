#pragma once
// Ending a program the normal way on SIGTERM, SIGINT and SIGHUP (system shutdown, Ctrl+C
// in a terminal, the session closing).
//
// The signal handler only writes the signal's number to a socket pair; Qt's event loop
// reads it and runs the program's own ending there (closing its windows, so that their
// close handlers log the operator off and release the database connection). Nothing but
// that one write happens inside the handler.
//
// The database client library installs handlers of its own for SIGINT and SIGTERM when
// it first attaches a database, which end the connections and leave the program running:
// call reinstall() once the first connection is open to put ours back.
#include <functional>

namespace qv {

class SignalExit
{
public:
    // A program still running this long after the first signal is ended at once (longer
    // than the activity log may take to write the exit line when another workstation
    // holds the row).
    static constexpr int kLastResortMs = 15000;

    // Installs the handlers (once; a second call only replaces `end`). `end` runs in the
    // thread of the caller's event loop, once per signal received. Needs a
    // QCoreApplication.
    static void install(std::function<void(int signal)> end);
    // Puts the handlers back for every signal where another one took their place.
    static void reinstall();
    // True while our handler serves all three signals.
    static bool installed();
    // The last signal received (0 when none).
    static int lastSignal();
    // The usual `end` of a program with windows: ends the modal dialogs and message
    // boxes one after the other (without their refusals), then closes every window (as
    // the window's own close does, so the main window logs off and lets go of the
    // database) and quits the event loop.
    static void closeAllWindowsAndQuit();
};

} // namespace qv

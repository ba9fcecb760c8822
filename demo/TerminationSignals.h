// The end of a desktop session (logout, shutdown) or Ctrl+C in the
// terminal that started the program ends it with a signal. Left to the
// default, the process dies on the spot, and what the program keeps for its
// end is lost: the shaping of the trees, hidden tables, options and window
// places of the session, a memo being edited. Here the signal closes the
// windows as the Quit command would, and the program ends normally.
#pragma once

namespace strandix {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP; from then on such
// a signal closes every top-level window and quits the event loops. Call
// once, after the application object is made.
void CloseOnTerminationSignals();

// What such a signal does: closes the top-level windows as Quit would,
// the main window first, and quits the event loops.
void CloseAsQuitDoes();

}  // namespace strandix

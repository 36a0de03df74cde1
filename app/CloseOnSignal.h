// A program asked to end by SIGTERM (a session ending, kill) or SIGINT
// (Ctrl+C in a terminal) closes its main window as the close box does, so
// that the settings are saved, instead of dying on the spot.
#pragma once

class QWidget;

// Call first thing in main: a signal that arrives from then on is kept until
// the event loop can act on it.
void CatchEndSignals();
// Closes `window` for each such signal, once the event loop runs.
void CloseOnEndSignal(QWidget* window);

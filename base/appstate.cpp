// The one application state of the program. See appstate.h.
#include "base/appstate.h"

AppState appState;

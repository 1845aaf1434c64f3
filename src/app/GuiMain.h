#pragma once

namespace calc {

// Starts the window and runs the event loop; returns the exit status.
int runGui(int argc, char** argv);

} // namespace calc

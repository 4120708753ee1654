#pragma once
// The game's class-wide members live as long as the process. A run that starts a new
// game inside a process that already ran one (the tests do) resets them first, so
// every run begins as a fresh start of the application would.
void ResetGameClassState();

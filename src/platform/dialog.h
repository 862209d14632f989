// Native message boxes. With BRINDLEMARK_NO_DIALOGS=1 in the environment (tests,
// CI) the text goes to stderr instead and the call returns as if the player had
// closed the box. Entry points: dialog_message_box, native_dialog_up.
#pragma once

enum class Dialog_Icon : unsigned char { Info, Warning, Error };

// Raised while a native modal window is open (the lost-device box, the open-file
// dialog): the frame callback returns at once and the event callback drops events.
extern bool native_dialog_up;

// True when BRINDLEMARK_NO_DIALOGS=1 asks for console output in place of boxes.
bool dialog_suppressed();
// Shows a modal box with an OK button and blocks until it is closed. Texts are
// UTF-8. With owned set the box belongs to the game window when one is open.
// When no box can be shown (no display) the text goes to stderr.
void dialog_message_box(const char* title, const char* body, Dialog_Icon icon, bool owned);

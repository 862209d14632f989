// The community-chat logo on the menu buttons that open the chat link: each
// enabled chat-link button of the current widget list gets the logo left of
// its label (which the widget toolkit shifts right to make room), drawn at
// once through the UI sprite row. The main menu and the globe screen call it
// after their widgets' backgrounds.
// Entry point: chat_logos_draw.
#pragma once
#include "text/ui_layers.h"

void chat_logos_draw(const Ui_Canvas& canvas);

#include "state/confirm_modal.h"

#include "text/text_measure.h"

Confirm_Modal confirm_modal;
bool confirm_release_due = false;

void confirm_open(std::string_view title, std::string_view body, void (*yes)(), Bind yes_bind) {
    Confirm_Modal& m = confirm_modal;
    std::string_view t = text_cut_bytes(title, CONFIRM_TEXT_MAX);
    std::string_view b = text_cut_bytes(body, CONFIRM_TEXT_MAX - t.size());
    // The texts may point into the dialog's own copies (a dialog opened from
    // its own answer), so the copies are made before the old ones go.
    std::string tc(t), bc(b);
    m = Confirm_Modal{};
    m.open = true;
    m.title = std::move(tc);
    m.body = std::move(bc);
    m.yes = yes;
    m.yes_bind = yes_bind;
    confirm_release_due = true;
}

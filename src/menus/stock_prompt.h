// The changed-stock-files dialogs: the prompt that names the changed files
// and offers to write the built-in texts back, and the notice that tells how
// a write-back went. The stock-file records (config/stockfiles.h) ask for
// them; this opens them in the one modal dialog.
// Entry points: stock_prompt_follow (at the shell's every step).
#pragma once

// Opens the dialog the stock files asked for since the last step, if any.
void stock_prompt_follow();

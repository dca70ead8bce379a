#pragma once
// The host application's review prompt and share sheet.

// Asks the host to show the store's review prompt.
void showReview();
// Asks the host to share the game. CustomClass::ShareAppNow() and GameDelegate::ShareAppNow()
// do the same through this function.
void ShareApp();

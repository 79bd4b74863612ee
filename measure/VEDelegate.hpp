#pragma once
// The application delegate. It runs the launch: it fills the settings of
// AppGlobals from the user defaults; the rest of the launch sequence, the
// orientation answer and the background clean-up come with the screens.

class VEDelegate {
  public:
    // On the first launch (while "applaunch_1" reads NO) writes the
    // first-launch settings and synchronises; then loads the settings keys
    // into AppGlobals as stored, without range checks. The name's
    // misspelling is the operation's own.
    void initalizeUnits();
};

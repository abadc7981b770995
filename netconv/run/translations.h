#pragma once

class QCoreApplication;

namespace netconv
{

// True when the user reads messages in Japanese: the first language of the locale's messages
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) is Japanese.
bool userReadsJapanese();

// Loads Qt's own Japanese texts (its standard buttons, its command-line parser, the reasons it
// gives for a file that cannot be opened) and netconv's Japanese catalogue where the program
// carries one; false, and the texts stay English, when Qt's are not installed.
bool installJapanese(QCoreApplication &app);

} // namespace netconv

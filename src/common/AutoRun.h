// Start with the desktop: the autostart entry of the desktop session (XDG autostart).
#pragma once
#include <QString>

namespace kovani {

// The entry's file: $XDG_CONFIG_HOME/autostart/Lumo.desktop (XDG_CONFIG_HOME defaults to ~/.config).
QString autoRunEntryPath();
// The program path the entry names, or empty when there is no readable entry.
QString autoRunStoredProgram(const QString& entryPath);

// isAuto 1: adds or replaces the entry when it is missing or names another program.
// isAuto 0: removes the entry only when it names this program.
void AutoRun(qint16 isAuto, const QString& programPath, const QString& entryPath = autoRunEntryPath());

} // namespace kovani

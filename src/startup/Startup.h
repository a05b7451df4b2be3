// The start-up steps before the main window: single copy, pending update, leftover updater, settings,
// auto-run.
#pragma once
#include <QString>

namespace kovani {

class MessageBoxes;
class SingleInstance;
struct Settings;

class Startup {
public:
    enum class Outcome {
        Continue, // create the main window
        End,      // end at once, writing nothing
    };

    Startup(const QString& appFolder, const QString& programName, MessageBoxes& boxes);

    Outcome run(SingleInstance& instance, Settings& settings);

    // Each step on its own, in the order run() calls them.
    Outcome checkSingleCopy(SingleInstance& instance);
    bool handOverPendingUpdate();
    bool removeLeftoverUpdater();
    void loadSettings(Settings& settings);
    void applyAutoRun(const Settings& settings);

    QString updaterPath() const;
    QString pendingUpdatePath() const;
    QString programPath() const;

    static const QString kAlreadyRunningText;
    // How often a leftover updater file is tried before start-up goes on without removing it.
    static constexpr int kRemoveAttempts = 50;

private:
    QString m_appFolder;
    QString m_programName;
    MessageBoxes& m_boxes;
};

} // namespace kovani

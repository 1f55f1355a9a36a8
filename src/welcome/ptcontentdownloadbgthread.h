#pragma once

#include "welcome/podmanifest.h"

#include <QString>
#include <QThread>

#include <cstdint>

namespace Dms {
struct Object;
}

// Brings the Welcome Screen's content pods up to date in the background:
// asks the membership library's content manager which pods exist,
// downloads those the pods folder does not hold in that version, deletes
// withdrawn ones, and keeps the folder's manifest. The screen shows what
// is on disk when it starts, so new pods appear on the next start.
//
// One per Welcome widget, its child; destroying it waits for a running
// pass to stop after its current item and keeps what that pass finished.
class PtContentDownloadBgThread : public QThread
{
    Q_OBJECT
public:
    // membershipOn chooses the pod set (and the application movies' folder).
    PtContentDownloadBgThread(bool membershipOn, QObject *parent = nullptr);
    ~PtContentDownloadBgThread() override;

    QString podsFolder() const { return podsDir; }

protected:
    void run() override;

private:
    enum class ItemOutcome { Unchanged, Downloaded, Withdrawn, Failed };

    // Brings one category up to date through the open content manager: the
    // pods ('wspd', 'wsnp') or the application movies ('smca', 'smpm').
    void downloadCategory(uint32_t category);

    ItemOutcome updateItem(uint32_t category, Dms::Object *item, const QString &folder, PodManifest &manifest);

    const bool membershipOn;
    // Decided in the constructor: the locale is the GUI thread's to decide.
    const QString podsDir;
    const QString movieDir;
    const QString stagingDir;

    PodManifest podsManifest;
    PodManifest movieManifest;
    bool podsPassDone = false;
    bool moviesPassDone = false;
    Dms::Object *contentManager = nullptr;
};

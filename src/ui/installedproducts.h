#pragma once

#include <QString>

// Which of the suite's applications are installed on this machine, asked
// by their messaging specifier ("zaveditor-9.0"). Start-up sets the
// process-wide answerer once messaging knows the installed applications.
class InstalledProducts
{
public:
    virtual ~InstalledProducts() = default;

    virtual bool isInstalled(const QString &specifier) = 0;

    // The process-wide answerer, or null: then nothing counts as installed.
    // The caller keeps it alive while it is set.
    static InstalledProducts *instance();
    static void setInstance(InstalledProducts *products);

    // instance()->isInstalled(specifier), false without an answerer.
    static bool isProductInstalled(const QString &specifier);
};

#pragma once

#include "ui/installedproducts.h"

// Installed products as the messaging connector knows them from the
// product configuration store.
class ConnectorInstalledProducts : public InstalledProducts
{
public:
    bool isInstalled(const QString &specifier) override;
};

/*
 * Holds the process-wide InstalledProducts answerer as a plain pointer; the static helpers read it
 * each time they are called.
 */
#include "ui/installedproducts.h"

namespace {

InstalledProducts *processProducts = nullptr;

} // namespace

InstalledProducts *InstalledProducts::instance()
{
    return processProducts;
}

void InstalledProducts::setInstance(InstalledProducts *products)
{
    processProducts = products;
}

bool InstalledProducts::isProductInstalled(const QString &specifier)
{
    // Null-checked, so a query before start-up sets the answerer, or after it is cleared, is
    // simply false.
    return processProducts && processProducts->isInstalled(specifier);
}

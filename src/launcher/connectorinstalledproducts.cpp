/*
 * Asks the messaging connector current at the time of the call whether a product is installed;
 * with no connector, nothing is.
 */
#include "launcher/connectorinstalledproducts.h"

#include "messaging/confluoconnector.h"

bool ConnectorInstalledProducts::isInstalled(const QString &specifier)
{
    const std::shared_ptr<ScObjects::ConfluoConnector> connector = ScObjects::ConfluoConnector::current();
    return connector && connector->isInstalled(specifier.toUtf8());
}

#pragma once

#include "messaging/confluoconnector.h"

#include <memory>

namespace ScObjects {

class PCDLibrary;

// The connector that reads its records from the product configuration
// store: application records under "/velmor/confluo/", groups under
// "/velmor/confluo/groups/<name>/<version>/", and the records that installer
// payloads carry. Without the store library the cache stays empty and no
// target counts as installed.
class PCDConnector : public ConfluoConnector
{
public:
    PCDConnector();
    ~PCDConnector() override;

    bool refresh() override;
    SoString name() const override;

    // Whether the store changed since the cache was read.
    bool isStale() const override;

private:
    std::unique_ptr<PCDLibrary> m_library;
    qint64 m_cacheTime = 0;
    bool m_storeRead = false;
};

} // namespace ScObjects

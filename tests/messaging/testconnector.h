#pragma once

#include "messaging/confluoconnector.h"

// A connector whose records the test gives it, without a store.
class TestConnector : public ScObjects::ConfluoConnector
{
public:
    explicit TestConnector(ScObjects::CFConnectorAppInfoList records = {})
        : m_records(std::move(records))
    {
        refresh();
    }
    bool refresh() override
    {
        setCache(m_records, {});
        return true;
    }
    ScObjects::SoString name() const override { return "default (test)"; }

    // A record that starts program with the arguments it is given.
    static ScObjects::CFConnectorAppInfo record(const QByteArray &specifier, const QString &program)
    {
        ScObjects::CFConnectorAppInfo info;
        info.specifier = specifier;
        info.values.insert("ExecutablePath", program.toUtf8());
        return info;
    }

private:
    ScObjects::CFConnectorAppInfoList m_records;
};

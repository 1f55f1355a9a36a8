#pragma once

#include "scriptcore/ravuve/livebase.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace ScObjects {

namespace Confluo {
class Message;
}

// The "ConfluoHeaders" object of one message: every property is a custom
// header of that name. The message stays with its owner, which the object
// keeps alive.
class HeaderObject : public RaVuve::LiveBase
{
public:
    HeaderObject(std::shared_ptr<void> owner, Confluo::Message *message);

    // The header's value; none when the message has no header of that name.
    std::optional<QString> value(const QString &name) const;
    // Sets the header; an empty name is ignored.
    void setValue(const QString &name, const QString &value);
    // The header names, newest first.
    QStringList names() const;

private:
    std::shared_ptr<void> m_owner;
    Confluo::Message *m_message;
};

} // namespace ScObjects

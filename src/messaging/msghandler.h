#pragma once

#include "messaging/sostring.h"

#include <functional>

namespace ScObjects::Confluo {

class Message;

// Handles messages of one type (and possibly one serial number) for a
// messaging context. Handlers run on the thread that pumps with processing
// on, never on the messaging thread.
class MsgHandler
{
public:
    virtual ~MsgHandler() = default;
    // 0 on success, with the result text in *result; an error code
    // otherwise, with the error text in *result.
    virtual quint32 handle(Message &message, SoString *result) = 0;
};

// A handler made of a function, for callers that need no class of their own.
class FunctionMsgHandler : public MsgHandler
{
public:
    using Function = std::function<quint32(Message &, SoString *)>;
    explicit FunctionMsgHandler(Function function)
        : m_function(std::move(function))
    { }
    quint32 handle(Message &message, SoString *result) override { return m_function(message, result); }

private:
    Function m_function;
};

} // namespace ScObjects::Confluo

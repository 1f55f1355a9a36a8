#pragma once

#include <QByteArrayView>

#include <array>

namespace ScObjects::Confluo {

// The standard message types; any other type is a custom type.
namespace MessageType {
inline constexpr QByteArrayView Scriptane("Scriptane");
inline constexpr QByteArrayView Debug("Debug");
inline constexpr QByteArrayView Receive("Receive");
inline constexpr QByteArrayView Received("Received");
inline constexpr QByteArrayView Result("Result");
inline constexpr QByteArrayView Error("Error");
inline constexpr QByteArrayView Idle("Idle");
inline constexpr QByteArrayView Timeout("Timeout");
inline constexpr QByteArrayView Log("Log");
inline constexpr QByteArrayView Ignore("Ignore");
inline constexpr QByteArrayView Processed("Processed");
inline constexpr QByteArrayView Launched("Launched");

inline constexpr std::array standard
    = {Scriptane, Debug, Receive, Received, Result, Error, Idle, Timeout, Log, Ignore, Processed, Launched};
} // namespace MessageType

// Header names of the wire text, compared byte for byte.
namespace HeaderName {
inline constexpr QByteArrayView Sender("Sender");
inline constexpr QByteArrayView SenderId("Sender-ID");
inline constexpr QByteArrayView Target("Target");
inline constexpr QByteArrayView Timeout("Timeout");
inline constexpr QByteArrayView Type("Type");
inline constexpr QByteArrayView ResponseRequest("Response-Request");
inline constexpr QByteArrayView Timestamp("Timestamp");
inline constexpr QByteArrayView ContentLength("Content-Length");
inline constexpr QByteArrayView SerialNumber("Serial-Number");
inline constexpr QByteArrayView Received("Received");
inline constexpr QByteArrayView Result("Result");
inline constexpr QByteArrayView Error("Error");
inline constexpr QByteArrayView ErrorCode("Error-Code");
inline constexpr QByteArrayView Version("@CF>Version");

// Names that a custom header may not take unescaped in newer versions.
inline constexpr std::array reserved
    = {Sender,        SenderId,     Target,   Timeout, Type,  ResponseRequest, Timestamp,
       ContentLength, SerialNumber, Received, Result,  Error, ErrorCode,       Version};

// Lines of the wire text that are not fields of the message.
inline constexpr QByteArrayView LegacyVersion("Version");
inline constexpr QByteArrayView Digest("@CF>Digest");
inline constexpr QByteArrayView Md5("@CF>MD5");
// Put before a reserved name that a custom header carries.
inline constexpr QByteArrayView EscapePrefix("@HDR>");
} // namespace HeaderName

bool isStandardType(QByteArrayView type);
bool isReservedHeaderName(QByteArrayView name);
// Whether the reader would take a custom header of this name for a field of
// the message or for a line that is not a header.
bool clashesWithWireLine(QByteArrayView name);
// Whether a text of this version escapes custom header names that clash:
// versions 1.0 and 2.0 (and a text without a version) have no escape.
bool escapesReservedNames(QByteArrayView version);

} // namespace ScObjects::Confluo

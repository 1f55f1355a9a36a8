#pragma once

#include "messaging/sostring.h"

namespace ScObjects::Confluo {

// The name of a messaging participant, in parts:
//   application [ "_" instance ] [ "-" version ] [ "-" locale ] [ "#" suffix ]
// The version is the part after the first "-" when it starts with a digit;
// otherwise that part is the locale. At most 255 bytes; a longer text gives
// an empty, invalid specifier. Lower-cased unless built for resolution.
class Specifier
{
public:
    static constexpr qsizetype maxLength = 255;

    Specifier() = default;
    // For resolution, the text keeps its case.
    enum Use { ForNaming, ForResolution };
    explicit Specifier(QByteArrayView text, Use use = ForNaming);

    bool isValid() const { return !m_application.isEmpty(); }

    const SoString &application() const { return m_application; }
    const SoString &instance() const { return m_instance; }
    const SoString &version() const { return m_version; }
    const SoString &locale() const { return m_locale; }
    const SoString &suffix() const { return m_suffix; }

    void setInstance(const SoString &instance) { m_instance = instance; }
    void setSuffix(const SoString &suffix) { m_suffix = suffix; }

    // The parts put together again.
    SoString toString() const;

private:
    SoString m_application;
    SoString m_instance;
    SoString m_version;
    SoString m_locale;
    SoString m_suffix;
};

} // namespace ScObjects::Confluo

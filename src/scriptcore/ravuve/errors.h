#pragma once

#include <QtGlobal>

namespace RaVuve {

// Identifies a property of a live object. Components are keyed by
// four-character codes, properties usually by small numbers.
using PropertyID = quint32;

// A four-character code: the first character is the most significant byte.
constexpr PropertyID fourCC(const char (&code)[5])
{
    return (PropertyID(uchar(code[0])) << 24) | (PropertyID(uchar(code[1])) << 16) | (PropertyID(uchar(code[2])) << 8)
        | PropertyID(uchar(code[3]));
}

// Error codes of the script core; 0 is success. A script sees a failed
// native call as an exception whose "number" property holds the code.
enum ErrorCode : int {
    NoError = 0,
    ScriptError = 1,        // the script threw, or did not compile
    WrongArgumentType = 10, // an argument does not match the property's signature
    UnknownProperty = 24,   // no property with that identifier
    ReadOnlyProperty = 25,  // a write to a read-only property
    NotInitialized = 26,    // the libraries were not initialized in order
};

} // namespace RaVuve

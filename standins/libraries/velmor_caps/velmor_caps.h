#pragma once

// The product configuration store: domains of text values addressed by
// paths such as "/velmor/confluo/zaveditor-9.0/", and read-only payloads
// that installers leave in named collections.
//
// Every function returns a CapsResult. Lists and values are copied into the
// caller's buffer of *size bytes: a value as UTF-8 text with a terminating
// NUL, a list as NUL-terminated UTF-8 names followed by one more NUL. *size
// is set to the bytes needed; a null buffer only asks for the size, and a
// buffer that is too small gives CAPS_BUFFER_TOO_SMALL.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELMOR_CAPS_EXPORT __attribute__((visibility("default")))

typedef struct CapsSessionData *CapsSession;

typedef enum CapsResult {
    CAPS_OK = 0,
    CAPS_NOT_FOUND = 1, // no store, domain, key or payload of that name
    CAPS_BUFFER_TOO_SMALL = 2,
    CAPS_INVALID_ARGUMENT = 3, // a null or closed session, or a malformed path or name
    CAPS_IO_ERROR = 4,         // the store could not be read or written
} CapsResult;

// Sessions on the store of domains; opening fails with CAPS_NOT_FOUND when
// the store does not exist, which is never created here.
VELMOR_CAPS_EXPORT int pcdOpenSessionNoCreate(CapsSession *session);
VELMOR_CAPS_EXPORT int pcdCloseSession(CapsSession session);

VELMOR_CAPS_EXPORT int pcdGetDomainDataSubdomains(CapsSession session, const char *domain, char *buffer,
                                                  uint32_t *size);
VELMOR_CAPS_EXPORT int pcdGetDomainDataKeys(CapsSession session, const char *domain, char *buffer, uint32_t *size);
VELMOR_CAPS_EXPORT int pcdGetDomainData(CapsSession session, const char *domain, const char *key, char *buffer,
                                        uint32_t *size);
VELMOR_CAPS_EXPORT int pcdSetDomainData(CapsSession session, const char *domain, const char *key, const char *value);
// Removes one key, or with a null key the whole domain and its subdomains.
VELMOR_CAPS_EXPORT int pcdRemoveDomainData(CapsSession session, const char *domain, const char *key);
// Milliseconds since the epoch of the last change to any domain; 0 for a
// store that was never written.
VELMOR_CAPS_EXPORT int pcdGetLastModTime(CapsSession session, int64_t *time);

// Sessions on the payloads. A payload is named "collection/name".
VELMOR_CAPS_EXPORT int capsOpenSession(CapsSession *session);
VELMOR_CAPS_EXPORT int capsCloseSession(CapsSession session);
VELMOR_CAPS_EXPORT int capsGetPayloads(CapsSession session, char *buffer, uint32_t *size);
VELMOR_CAPS_EXPORT int capsGetCollectionPayloads(CapsSession session, const char *collection, char *buffer,
                                                 uint32_t *size);
VELMOR_CAPS_EXPORT int capsGetPayloadDataKeys(CapsSession session, const char *payload, char *buffer, uint32_t *size);
VELMOR_CAPS_EXPORT int capsGetPayloadData(CapsSession session, const char *payload, const char *key, char *buffer,
                                          uint32_t *size);
VELMOR_CAPS_EXPORT int capsGetLastModTime(CapsSession session, int64_t *time);

#ifdef __cplusplus
}
#endif

#pragma once

#include <QString>

// The maker's web site and the pages the launcher opens on it. Read from
// the machine settings (HKLM\SOFTWARE\Velmor\Ombrex Dravia\9.0\Web, values
// "Site", "TutorialURL", "InspirationBrowserDownload"), with defaults.
QString MakerWebSite();
QString MakerTutorialPage();
QString InspirationBrowserDownloadUrl();
// The membership account service's host name, from the same key (value
// "AccountServer").
QString AccountServerHost();
// The server of the upgrade window's movies, as a base address with its
// scheme: value "CommerceContentServer" of the same key, either a host name
// (reached over https) or a whole http(s) address such as
// http://127.0.0.1:8080; default https://content.velmor.example. A value
// that is neither is reported in the debug output and the default used.
QString CommerceContentServer();

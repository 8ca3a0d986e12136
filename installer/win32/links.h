/* The addresses the installer opens and shows. One place for all of them: the dialogs,
   the resource script and the splash picture's generator read them from here. */
#pragma once

#define NACRE_MAKER_NAME "Nacre Works"
#define NACRE_MAKER_WEB_TEXT "www.nacre.example"
#define NACRE_MAKER_WEB_LINK "https://www.nacre.example/"
#define NACRE_MAKER_INFO_MAIL "info@nacre.example"
#define NACRE_MAKER_INFO_LINK "mailto:info@nacre.example"
#define NACRE_MAKER_SERVICE_MAIL "service@nacre.example"
#define NACRE_MAKER_SERVICE_LINK "mailto:service@nacre.example"
#define NACRE_MAKER_PHONE "+1 555 0100"
#define NACRE_MAKER_STREET "12 Example Quay"
#define NACRE_MAKER_TOWN "Springfield, EX 00100"

/* QuickTime's download page: the link and the text of the QuickTime-missing dialog. */
#define NACRE_QUICKTIME_DOWNLOAD_LINK "http://www.apple.com/quicktime/"

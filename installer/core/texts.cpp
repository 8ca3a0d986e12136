/*
 * Formats the installer's messages within fixed bounds, and hands out the agreement text piece by
 * piece from a zero-terminated block that must stay alive meanwhile.
 */
#include "texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void FormatDamagedMessage(char (&out)[kMessageBytes], int32_t code) {
  // Shows the low 16 bits as a signed number, so 0x0001FFFF prints as [-1].
  std::snprintf(out, sizeof(out),
                "[%d] This application appears to be damaged. Please download a new installer and try again.\n",
                static_cast<int>(static_cast<int16_t>(code & 0xFFFF)));
}

void FormatComponentsFolderMessage(char (&out)[kMessageBytes], int32_t code) {
  std::snprintf(out, sizeof(out),
                "[%d] The QuickTime components folder could not be determined. Please reinstall QuickTime and "
                "try again.\n",
                static_cast<int>(code));
}

void FormatDeleteFailureMessage(char* out, std::size_t size, const char* path, const char* systemText) {
  if (size == 0) return;
  std::snprintf(out, size, "%s could not be removed:\n%s", path, systemText);
}

uint32_t AgreementBlockBytes(uint64_t fileSize) {
  if (fileSize == 0 || fileSize > kAgreementBytesMax) return 0;
  return static_cast<uint32_t>(fileSize) + 3;
}

AgreementText StartAgreementText(const char* block) { return AgreementText{block, std::strlen(block)}; }

uint32_t HandOutAgreementText(AgreementText* text, unsigned char* buffer, int32_t wanted) {
  // Tested before the cast below, which would turn a negative count into a huge one.
  if (wanted <= 0) return 0;
  // With 10 bytes left and 4 wanted, successive calls return 4, 4, 2 and then 0.
  std::size_t n = std::min(text->remaining, static_cast<std::size_t>(wanted));
  if (n != 0) {
    std::memcpy(buffer, text->next, n);
    text->next += n;
    text->remaining -= n;
  }
  return static_cast<uint32_t>(n);
}

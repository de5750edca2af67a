// Base64 decoding of text payloads (particle images, tile-map layers).
#pragma once

namespace engine {

// Decodes length bytes of base64 text into a new array (release with delete[]).
// Returns the decoded length; on malformed text returns 0 and sets *out to null.
// Bytes outside the base64 alphabet are skipped; '=' ends the text.
int decodeBase64Buffer(const unsigned char* in, unsigned int inLength, unsigned char** out);

}  // namespace engine

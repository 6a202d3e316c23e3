# Copies the text file SOURCE to DESTINATION with CR LF line ends, as the door's DOS text files have
# them, whatever line ends the source has. Run as: cmake -DSOURCE=... -DDESTINATION=... -P dos_text.cmake
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${DESTINATION}" "${text}")

# Copies a text file with CR LF line ends, as Windows' own programs (Notepad among them) show
# text best. Usage: cmake -DFROM=file -DTO=file -P crlf.cmake
file(READ ${FROM} content)
string(REPLACE "\r\n" "\n" content "${content}")
string(REPLACE "\n" "\r\n" content "${content}")
file(WRITE ${TO} "${content}")

# cmake -DFROM=IN -DTO=OUT -P crlf.cmake: OUT is IN with CR LF line ends.
file(READ ${FROM} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TO} "${text}")

// Prints the token this process would hand another application it asks to
// come forward, once told to on standard input: a test stands between the
// connection to the display server and the request.
#include "platform/windowactivation.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    std::printf("token %s\n", Platform::TokenForHandOver().constData());
    return 0;
}

// Claims the single instance in the profile folder given as the only argument, prints
// "claimed", "refused" or "unprotected" and, when it holds the claim, keeps it until its
// standard input closes.
#include "platform/app_paths.h"
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: single_instance_holder PROFILE_DIR\n";
        return 2;
    }
    AppPaths::setProfile(QString::fromLocal8Bit(argv[1]));

    const std::optional<SingleInstance> instance = SingleInstance::claim();
    if (!instance) {
        std::cout << "refused" << std::endl;
        return 1;
    }
    std::cout << (instance->holdsLock() ? "claimed" : "unprotected") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}

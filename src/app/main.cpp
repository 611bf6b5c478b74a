/*
 * Runs the client on the build's channel and returns its status.
 */
#include "app/client.h"

#include "buildsettings.h"

int main(int argc, char **argv)
{
    return runClient(argc, argv, BuildSettings::channel());
}

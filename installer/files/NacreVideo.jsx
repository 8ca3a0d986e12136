// NacreVideo Reader start-up script for After Effects.
// Placeholder: the installer copies this script into each start-up script folder it finds
// and removes it on deinstallation.

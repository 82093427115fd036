#!/bin/sh
# gcc runs its helper programs through this script (-wrapper): the link step, collect2 and
# through it binutils' ld, goes to LLVM's lld instead, which links the same objects in a
# second where ld takes minutes on JUCE's large archives. Everything else runs unchanged.
case "$1" in
    */collect2) shift; exec ld.lld "$@" ;;
esac
exec "$@"

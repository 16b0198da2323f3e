// Hand-written members of levelconfigInfo, included into the generated class body.
static int Twice(int value) {
    return value * 2;
}
